#pragma once

namespace vornik {

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG instead
// of ending the program with SIGXFSZ: the store then treats it as any other
// failed write and keeps the old file. Call once at the start of every
// program that writes the store.
void ignoreFileSizeSignal();

} // namespace vornik
