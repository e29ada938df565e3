// A library for a child process to load, so that tests can find it among
// the child's modules.
extern "C" int FolioTestModuleAnswer() { return 42; }
