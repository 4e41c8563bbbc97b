/*
 * Gives each test a uniquely named directory that lives as long as its object, and moves whole
 * files in and out as byte strings.
 */
#include "tests/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/deadline.h"

temp_dir::temp_dir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "people-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name only after this call.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  path_ = pattern;
}

temp_dir::~temp_dir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string temp_dir::file(const std::string& name) const {
  return path_ + "/" + name;
}

// A file that cannot be opened reads as "", just like an empty one.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool wait_for_file_size(const std::string& path, long size) {
  return wait_until(
      [&] {
        struct stat status;
        return stat(path.c_str(), &status) == 0 && status.st_size == size;
      },
      std::chrono::milliseconds(2));
}
