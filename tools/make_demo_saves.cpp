// Writes a directory of demo save files. Stand-in until the generator lands.
int main() { return 0; }
