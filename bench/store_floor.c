/* The floor under the tool's small run on Linux: a static C program doing the same work with
 * nothing around it. It reads standard input to its end, then writes the given document to a
 * temporary file in the store file's folder and renames it over the store file, as the stand-in's
 * commit does.
 *
 *   bench-store-floor STORE_FILE DOCUMENT
 *
 * The benchmark passes the document the tool stored for the same input, and the path of the one
 * store file, so the floor's file is the tool's byte for byte. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t count = write(fd, data, size);
    if (count <= 0) return 0;
    data += count;
    size -= (size_t)count;
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: bench-store-floor STORE_FILE DOCUMENT\n", stderr);
    return 2;
  }
  static char block[1 << 16];
  while (read(0, block, sizeof block) > 0) {
  }
  char temporary[4096];
  if (snprintf(temporary, sizeof temporary, "%s.floor-%d", argv[1], (int)getpid()) >=
      (int)sizeof temporary) {
    return 1;
  }
  int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  int written = write_all(fd, argv[2], strlen(argv[2]));
  if (close(fd) != 0 || !written || rename(temporary, argv[1]) != 0) {
    unlink(temporary);
    return 1;
  }
  return 0;
}
