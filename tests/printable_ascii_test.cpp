#include "listing/printable_ascii.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>

namespace {

// Byte by byte, as the definition says.
std::size_t reference_length(const char (&name)[stored_name_size]) {
  std::size_t length = 0;
  while (length < stored_name_size) {
    unsigned char byte = static_cast<unsigned char>(name[length]);
    if (byte < 0x20 || byte > 0x7E)
      break;
    ++length;
  }
  return length;
}

// Every way of finding the length that this processor has, on one name.
void expect_every_way_finds(const char (&name)[stored_name_size],
                            std::size_t expected) {
  EXPECT_EQ(reference_length(name), expected);
  EXPECT_EQ(printable_ascii_length_by_words(name), expected);
#if defined(__SSE2__)
  EXPECT_EQ(printable_ascii_length_by_vectors(name), expected);
#endif
  EXPECT_EQ(printable_ascii_length(name), expected);
}

// Each of the 256 bytes at each place of a name that is printable around
// it: the length stops there exactly when the byte is not 0x20-0x7E.
TEST(PrintableAscii, StopsAtEveryByteThatIsNotPrintableAtEveryPlace) {
  for (std::size_t place = 0; place < stored_name_size; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      SCOPED_TRACE(testing::Message() << "byte " << byte << " at " << place);
      char name[stored_name_size];
      for (std::size_t i = 0; i < stored_name_size; ++i)
        name[i] = static_cast<char>(0x20 + (i * 7) % 0x5F);
      name[place] = static_cast<char>(byte);
      bool printable = byte >= 0x20 && byte <= 0x7E;
      expect_every_way_finds(name, printable ? stored_name_size : place);
    }
  }
}

// The bytes next to the edges of the range in every lane at once, and
// names of random bytes, mostly printable.
TEST(PrintableAscii, AgreesOnNamesOfEdgeAndRandomBytes) {
  const unsigned char edges[] = {0x00, 0x1F, 0x20, 0x21, 0x7E,
                                 0x7F, 0x80, 0x9F, 0xA0, 0xFF};
  for (unsigned char edge : edges) {
    char name[stored_name_size];
    std::memset(name, edge, sizeof name);
    bool printable = edge >= 0x20 && edge <= 0x7E;
    expect_every_way_finds(name, printable ? stored_name_size : 0);
  }
  std::mt19937 random(20270104);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> plain(0x20, 0x7E);
  for (int round = 0; round < 100000; ++round) {
    char name[stored_name_size];
    for (char& c : name)
      c = static_cast<char>(byte(random) < 8 ? byte(random) : plain(random));
    expect_every_way_finds(name, reference_length(name));
  }
}

}  // namespace
