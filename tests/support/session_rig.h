// A Session on a terminal of the test's choosing (the scripted terminal, or one derived from it
// that records what it was shown), with the platform's files. Tests add their own setup by
// deriving from it.
#pragma once

#include <string_view>

#include "key_script.h"
#include "platform/platform.h"
#include "screen/scripted_terminal.h"
#include "session/session.h"

namespace morvaken {

template <class TerminalType = ScriptedTerminal>
struct SessionRig {
  TerminalType Term;
  Session S{Term, PlatformFiles()};

  // Queues a key script (key_script.h) for the next run.
  SessionRig& Keys(std::string_view script) {
    FeedKeys(Term, script);
    return *this;
  }
};

}  // namespace morvaken
