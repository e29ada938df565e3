// Attribute names known by the address the parser gave them at: a name is
// found there only while the bytes there are its own.
#include "dochost/translate/known_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using folio::dochost::KnownName;
using folio::dochost::KnownNames;

namespace {

// Bytes laid out in a buffer whose blocks of sixteen bytes are aligned, with
// bytes on either side of the name that are none of it.
struct AlignedText {
  alignas(16) char bytes[80];
  AlignedText() { std::memset(bytes, '#', sizeof bytes); }
  char* Put(size_t at, const std::string& name) {
    std::memcpy(bytes + at, name.c_str(), name.size() + 1);
    return bytes + at;
  }
};

std::string LettersOf(size_t size) {
  std::string name;
  for (size_t i = 0; i < size; ++i) name += static_cast<char>('a' + i % 26);
  return name;
}

}  // namespace

// At every place in a block and of every size that fits two blocks: the
// name is found with its size and number; any byte of it changed, its end
// moved either way, and it is not; bytes beside it changed, and it still is.
TEST(KnownNames, ANameIsFoundWhileItsBytesAreItsOwn) {
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t size = 1; offset + size + 1 <= 32; ++size) {
      AlignedText text;
      const std::string name = LettersOf(size);
      char* at = text.Put(16 + offset, name);
      ASSERT_TRUE(KnownNames::Fits(at, size)) << offset << "/" << size;
      KnownNames names;
      EXPECT_EQ(names.Find(at), nullptr);
      names.Keep(at, size, 7);
      const std::string where = "offset " + std::to_string(offset) + ", size " + std::to_string(size);
      const KnownName* known = names.Find(at);
      ASSERT_NE(known, nullptr) << where;
      EXPECT_EQ(known->size, size) << where;
      EXPECT_EQ(known->id, 7u) << where;

      for (size_t i = 0; i < size; ++i) {
        at[i] = 'Z';
        EXPECT_EQ(names.Find(at), nullptr) << where << ", byte " << i << " changed";
        at[i] = name[i];
      }
      at[size] = 'z';  // longer
      EXPECT_EQ(names.Find(at), nullptr) << where << ", longer";
      at[size] = 0;
      if (size > 1) {
        at[size - 1] = 0;  // shorter
        EXPECT_EQ(names.Find(at), nullptr) << where << ", shorter";
        at[size - 1] = name[size - 1];
      }
      text.bytes[15 + offset] = '!';
      text.bytes[17 + offset + size] = '!';
      EXPECT_NE(names.Find(at), nullptr) << where << ", bytes beside it changed";
    }
  }
}

// A name whose bytes and end go past a second block is not kept; nor is a
// name found at an address other than its own.
TEST(KnownNames, WhatIsNotKeptIsNotFound) {
  AlignedText text;
  char* at = text.Put(15, LettersOf(17));
  EXPECT_FALSE(KnownNames::Fits(at, 17));
  EXPECT_TRUE(KnownNames::Fits(at, 16));

  char* first = text.Put(16, "width");
  char* second = text.Put(32, "width");
  KnownNames names;
  names.Keep(first, 5, 1);
  EXPECT_NE(names.Find(first), nullptr);
  EXPECT_EQ(names.Find(second), nullptr);
  EXPECT_EQ(names.Find(first + 1), nullptr);
}
