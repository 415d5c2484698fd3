// Sanitizer settings of the fuzz targets. Freed memory is held back for
// use-after-free checks in a quarantine of 64 MB instead of 256 MB, so that a
// long run's resident size shows what the library keeps, not what the
// quarantine keeps, against the targets' memory limit.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }
