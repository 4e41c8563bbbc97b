#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "record/person_record.h"

namespace {

[[noreturn]] void fail(const char* message) {
  std::printf("%s", message);
  getch();
  std::exit(1);
}

// Opening a directory for reading succeeds on some systems; a directory
// never holds records.
bool is_directory(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

// Opens the data file for writing without cutting it, held by this run
// alone (other writers are refused at once, readers never wait). Returns -1
// when either fails.
//
// A program started with a standard stream closed would get that stream's
// descriptor for the file and write its dialogue into it, so the file is
// moved above the three; the closed stream stays closed.
#ifdef _WIN32
int above_standard_streams(int fd) {
  int low[3];
  int count = 0;
  while (fd >= 0 && fd <= 2) {
    low[count++] = fd;
    fd = _dup(fd);
  }
  for (int i = 0; i < count; ++i)
    _close(low[i]);
  return fd;
}

int open_locked() {
  int fd;
  if (_sopen_s(&fd, data_file_name, _O_WRONLY | _O_CREAT | _O_BINARY,
               _SH_DENYWR, _S_IREAD | _S_IWRITE) != 0)
    return -1;
  return above_standard_streams(fd);
}

int open_for_reading() {
  return above_standard_streams(_open(data_file_name, _O_RDONLY | _O_BINARY));
}

// A write past a file-size limit fails on its own here.
void let_size_limit_fail_writes() {}

bool set_length(int fd, long long length) {
  return _chsize_s(fd, length) == 0;
}

long write_some(int fd, const char* bytes, std::size_t size) {
  return _write(fd, bytes, static_cast<unsigned>(size));
}
#else
int above_standard_streams(int fd) {
  if (fd < 0 || fd > 2)
    return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

int open_locked() {
  int fd =
      above_standard_streams(open(data_file_name, O_WRONLY | O_CREAT, 0666));
  if (fd < 0)
    return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int open_for_reading() {
  return above_standard_streams(open(data_file_name, O_RDONLY));
}

// A write past the file-size limit (ulimit -f) would end the program with
// SIGXFSZ in the middle of a record; ignored, the write fails with EFBIG and
// is reported like a full disk.
void let_size_limit_fail_writes() {
  signal(SIGXFSZ, SIG_IGN);
}

bool set_length(int fd, long long length) {
  return ftruncate(fd, length) == 0;
}

long write_some(int fd, const char* bytes, std::size_t size) {
  return static_cast<long>(write(fd, bytes, size));
}
#endif

// Cuts the file to length bytes. A device such as /dev/full has no length
// and is left as it is.
bool cut_to(int fd, long long length) {
  struct stat status;
  if (fstat(fd, &status) != 0)
    return false;
  return !S_ISREG(status.st_mode) || set_length(fd, length);
}

// Cuts a part of a record off the end of the file, where a failed write
// left one. A cut that fails leaves the file as the write did; the failure
// is reported all the same.
void cut_to_whole_records(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0)
    return;
  long long size = status.st_size;
  cut_to(fd, size - size % static_cast<long long>(record_size));
}

// Closes the stream and, when writing failed or the close fails, cuts the
// file back to whole records. The stream may still hold bytes that it failed
// to write and try them again as it closes, so the cut comes after the
// close, through a second descriptor that keeps the lock until then.
bool close_keeping_whole_records(std::FILE* stream, bool failed) {
  int kept = dup(fileno(stream));
  if (std::fclose(stream) != 0)
    failed = true;
  if (kept < 0)
    return !failed;
  if (failed)
    cut_to_whole_records(kept);
  return close(kept) == 0 && !failed;
}

}  // namespace

std::FILE* open_data_file(data_direction direction) {
  if (direction == data_direction::writing) {
    // Cut only once the lock is held, so that a refused run leaves the
    // file as it was.
    let_size_limit_fail_writes();
    int fd = open_locked();
    if (fd >= 0 && !cut_to(fd, 0)) {
      close(fd);
      fd = -1;
    }
    std::FILE* stream = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (stream == nullptr)
      fail("\n Nie mozna otworzyc pliku fwrite.bin");
    return stream;
  }
  int fd = open_for_reading();
  if (fd >= 0 && is_directory(fd)) {
    close(fd);
    fd = -1;
  }
  std::FILE* stream = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (stream == nullptr)
    fail("Nie mozna otworzyc pliku o nazwie fwrite.bin");
  return stream;
}

bool write_records(std::FILE* stream, const person_record* records, int count) {
  const char* bytes = reinterpret_cast<const char*>(records);
  std::size_t size = static_cast<std::size_t>(count) * record_size;
  int fd = fileno(stream);
  while (size > 0) {
    long written = write_some(fd, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

int close_data_file(std::FILE* stream) {
  return close_keeping_whole_records(stream, false) ? 0 : EOF;
}

void report_write_failure(std::FILE* stream) {
  if (stream != nullptr)
    close_keeping_whole_records(stream, true);
  fail("\n Nie mozna zapisac pliku fwrite.bin");
}
