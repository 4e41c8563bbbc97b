// The files of a test: each test makes what it needs in a fresh directory
// of its own.
#pragma once

#include <string>

// A fresh directory, removed with everything in it at the end of the test.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::string& path() const {
    return path_;
  }
  std::string file(const std::string& name) const;
  std::string data_file() const {
    return file("fwrite.bin");
  }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Waits until the file has the given size; false when it never does.
bool wait_for_file_size(const std::string& path, long size);
