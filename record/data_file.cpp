#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cstdio>

#include "record/data_file.h"
#include "record/person_record.h"

namespace {

// Only a regular file or a device holds records. Opening a directory for
// reading succeeds on some systems, and a FIFO or a socket would trade the
// records with another program.
bool holds_records(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 &&
         (S_ISREG(status.st_mode) || S_ISCHR(status.st_mode) ||
          S_ISBLK(status.st_mode));
}

// A device such as /dev/full has no length to cut and no records to keep
// from another run.
bool is_regular_file(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Which file a descriptor or a name stands for, whatever the path to it.
struct file_identity {
  bool known;
  unsigned long long device;
  unsigned long long index;
};

// What each platform defines below:
//
// above_standard_streams(fd) returns the descriptor moved above the three
// standard streams: a program started with one of them closed would get its
// descriptor for the file and write its dialogue into it. The closed stream
// stays closed.
//
// open_descriptor(writing) opens the data file for writing, without
// cutting it, or for reading, and returns -1 when it cannot.
//
// lock(fd) holds a regular file for this run alone: other writers are
// refused at once, readers never wait.
//
// identity_of(fd), identity_of_data_file() by its name, and
// identity_of_input(), identity_of_output() and identity_of_errors(), the
// standard streams'.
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

// Windows has no FIFOs among its files. The share mode that denies other
// writers is the lock.
int open_descriptor(bool writing) {
  int fd = -1;
  if (writing) {
    if (_sopen_s(&fd, data_file_name, _O_WRONLY | _O_CREAT | _O_BINARY,
                 _SH_DENYWR, _S_IREAD | _S_IWRITE) != 0)
      return -1;
  } else {
    fd = _open(data_file_name, _O_RDONLY | _O_BINARY);
  }
  return above_standard_streams(fd);
}

bool lock(int) {
  return true;
}

file_identity identity_of_handle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      !GetFileInformationByHandle(handle, &information))
    return {false, 0, 0};
  return {true, information.dwVolumeSerialNumber,
          (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
              information.nFileIndexLow};
}

file_identity identity_of(int fd) {
  return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

// Asking for no more than the attributes meets no other program's share
// mode.
file_identity identity_of_data_file() {
  HANDLE handle =
      CreateFileA(data_file_name, FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  file_identity identity = identity_of_handle(handle);
  if (handle != INVALID_HANDLE_VALUE)
    CloseHandle(handle);
  return identity;
}

file_identity identity_of_input() {
  return identity_of_handle(GetStdHandle(STD_INPUT_HANDLE));
}

file_identity identity_of_output() {
  return identity_of_handle(GetStdHandle(STD_OUTPUT_HANDLE));
}

file_identity identity_of_errors() {
  return identity_of_handle(GetStdHandle(STD_ERROR_HANDLE));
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

// Opened without waiting, then waiting again, as reads and writes of a file
// do.
int open_descriptor(bool writing) {
  int fd = above_standard_streams(
      open(data_file_name,
           (writing ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK, 0666));
  if (fd < 0)
    return -1;
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool lock(int fd) {
  return !is_regular_file(fd) || flock(fd, LOCK_EX | LOCK_NB) == 0;
}

file_identity identity_of_status(bool known, const struct stat& status) {
  if (!known)
    return {false, 0, 0};
  return {true, static_cast<unsigned long long>(status.st_dev),
          static_cast<unsigned long long>(status.st_ino)};
}

file_identity identity_of(int fd) {
  struct stat status;
  return identity_of_status(fstat(fd, &status) == 0, status);
}

file_identity identity_of_data_file() {
  struct stat status;
  return identity_of_status(stat(data_file_name, &status) == 0, status);
}

file_identity identity_of_input() {
  return identity_of(STDIN_FILENO);
}

file_identity identity_of_output() {
  return identity_of(STDOUT_FILENO);
}

file_identity identity_of_errors() {
  return identity_of(STDERR_FILENO);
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

bool same_file(const file_identity& a, const file_identity& b) {
  return a.known && b.known && a.device == b.device && a.index == b.index;
}

redirected_streams streams_that_are(const file_identity& file) {
  return {same_file(file, identity_of_output()),
          same_file(file, identity_of_errors())};
}

// Cuts the file to length bytes. A device such as /dev/full has no length
// and is left as it is.
bool cut_to(int fd, long long length) {
  return !is_regular_file(fd) || set_length(fd, length);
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

// Closes the file and, when writing failed or the close fails, cuts it
// back to whole records. A close that fails (on a network file system, say)
// may not have stored the last bytes written, so the cut comes after the
// close, through a second descriptor that keeps the lock until then.
bool close_keeping_whole_records(int fd, bool failed) {
  int kept = dup(fd);
  if (close(fd) != 0)
    failed = true;
  if (kept < 0)
    return !failed;
  if (failed)
    cut_to_whole_records(kept);
  return close(kept) == 0 && !failed;
}

}  // namespace

opened_data_file open_data_file(data_direction direction) {
  bool writing = direction == data_direction::writing;
  if (writing)
    let_size_limit_fail_writes();
  int fd = open_descriptor(writing);
  if (fd >= 0 && !holds_records(fd)) {
    close(fd);
    fd = -1;
  }
  // Where the file could not be opened here (one this run may not read),
  // its name still tells whether standard output or error is the file.
  opened_data_file opened = {
      nullptr, -1,
      streams_that_are(fd >= 0 ? identity_of(fd) : identity_of_data_file())};
  // Locked only when it is neither, and cut only once the lock is held, so
  // that a refused run leaves the file as it was.
  bool usable = fd >= 0 && !opened.redirected.output &&
                !opened.redirected.errors &&
                (!writing || (lock(fd) && cut_to(fd, 0)));
  if (usable && writing)
    opened.descriptor = fd;
  else if (usable)
    opened.stream = fdopen(fd, "rb");
  if (opened.stream == nullptr && opened.descriptor < 0 && fd >= 0)
    close(fd);
  return opened;
}

redirected_streams streams_redirected_onto_data_file() {
  return streams_that_are(identity_of_data_file());
}

bool input_is_data_file() {
  return same_file(identity_of_data_file(), identity_of_input());
}

bool write_records(int fd, const person_record* records, int count) {
  const char* bytes = reinterpret_cast<const char*>(records);
  std::size_t size = static_cast<std::size_t>(count) * record_size;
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

bool close_data_file(int fd) {
  return close_keeping_whole_records(fd, false);
}

void close_unwritten_data_file(int fd) {
  close_keeping_whole_records(fd, true);
}
