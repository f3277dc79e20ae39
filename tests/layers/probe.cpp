// Compiled by tests/layers/check_probes.sh only: ALLOWED is a header the probe's layer may include,
// FORBIDDEN one of a layer above or beside it, which must not be found.
#include ALLOWED
#include FORBIDDEN
