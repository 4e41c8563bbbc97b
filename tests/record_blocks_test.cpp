#include "listing/record_blocks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// Records whose every byte tells where it stands, and a partial one after
// them.
std::string numbered_bytes(int records, int partial) {
  std::string bytes;
  for (int i = 0; i < records * static_cast<int>(record_size) + partial; ++i)
    bytes += static_cast<char>(i % 251);
  return bytes;
}

// Records that come a few bytes at a time, cut anywhere, as a slow file
// system or a pipe gives them: only whole records are read, in order, and
// the partial one at the end is not.
TEST(RecordBlocks, JoinsRecordsThatComeAFewBytesAtATime) {
  const std::string file = numbered_bytes(30, 25);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    close(ends[0]);
    for (std::size_t at = 0; at < file.size(); at += 7) {
      std::size_t size = file.size() - at < 7 ? file.size() - at : 7;
      if (write(ends[1], file.data() + at, size) != static_cast<long>(size))
        _exit(1);
      usleep(200);
    }
    _exit(0);
  }
  close(ends[1]);
  record_blocks blocks = start_record_blocks(ends[0]);
  person_record block[4];
  std::string read_back;
  for (int count; (count = read_records(blocks, block, 4)) > 0;)
    read_back.append(reinterpret_cast<const char*>(block),
                     static_cast<std::size_t>(count) * record_size);
  close(ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_back, file.substr(0, 30 * record_size));
}

}  // namespace
