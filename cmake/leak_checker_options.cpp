// The leak checker's options for the programs of this build: `folio` and
// every test program. The checker reads them from the program itself (a
// component library cannot supply them), so each program compiles this file.
//
// - print_suppressions=0: what a program writes to standard error is part of
//   what it answers; the list of suppressions used stays out of it.
// - intercept_tls_get_addr=0: the checker's runtime guesses the size of a
//   library's thread-local block from the two words in front of it whenever
//   the block starts 16 bytes into a page (a layout of old C libraries). With
//   today's C library those words are the allocator's own chunk header, so a
//   component whose small thread-local block happens to land there is read as
//   a range of several gigabytes and the checker's tracer faults at exit.
//   Without the guess, blocks allocated by the dynamic loader are still
//   scanned as reachable memory, so nothing they point to is reported.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "print_suppressions=0:intercept_tls_get_addr=0";
}
