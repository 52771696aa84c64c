/*
 * Checks which files JsonFile::Read accepts, and how it words a refusal. Each test puts files into
 * a folder of its own, reads them and compares the error text or the parsed value. Several cases
 * sit right at a limit, so a change to kMaxBytes or kMaxDepth needs its messages and column
 * numbers here checked again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Utf8.h"
#include "engine/data/JsonFile.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::string_literals;

class JsonFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("jsonfile-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode and the string's own length put the bytes on disk exactly as given, NUL and
  // invalid UTF-8 included. Reusing a name replaces the earlier file.
  std::string Put(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  fs::path dir_;
};

TEST_F(JsonFileTest, OnlyARegularFileIsOpened) {
  const std::string fifo = (dir_ / "pipe.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder.json");
  const std::string tooBig = Put("big.json", "[]");
  // One byte over the limit, the smallest size that must be refused.
  fs::resize_file(tooBig, eng::JsonFile::kMaxBytes + 1);  // sparse: nothing is written
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {(dir_ / "folder.json").string(), "a directory, not a file"},
      {fifo, "a named pipe, not a file"},     // opening it to read would wait for a writer
      {"/dev/zero", "a device, not a file"},  // reading it would never end
      {(dir_ / "none.json").string(), "No such file or directory"},
      {tooBig, "more than the 64 MiB a document may have"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A marker value: a refused read must leave the caller's document as it was.
    json out = "untouched";
    std::string error;
    EXPECT_FALSE(eng::JsonFile::Read(c.path, out, error));
    EXPECT_THAT(error, StartsWith(c.path + ": cannot be read: "));
    EXPECT_THAT(error, HasSubstr(c.why));
    EXPECT_EQ(out, "untouched");
  }
  // Absent means that nothing is there, not that reading fails: the pipe cannot be read but
  // exists, while a path whose folder is missing counts as absent.
  EXPECT_FALSE(eng::JsonFile::Absent(fifo));
  EXPECT_TRUE(eng::JsonFile::Absent((dir_ / "none.json").string()));
  EXPECT_TRUE(eng::JsonFile::Absent((dir_ / "none" / "deeper.json").string()));
}

TEST_F(JsonFileTest, EveryRefusalNamesTheFileLineAndColumn) {
  // Inside an object, so the last bracket opens level 257.
  const std::string deep =
      std::string(eng::JsonFile::kMaxDepth, '[') + std::string(eng::JsonFile::kMaxDepth, ']');
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // after "<file>: "
  };
  // Columns count from 1. In "too deep", the text before the first bracket takes 6 columns, so
  // bracket 256 is at column 262, and with the object around it opens level 257. The "s" suffix is
  // needed where a NUL is inside, as a plain literal would end there.
  const Case cases[] = {
      {"syntax", "{\n  \"a\" 1}", "JSON syntax error at line 2, column 7: syntax error while parsing object"},
      {"NUL ends nothing", "[1]\0[2]"s, "JSON syntax error at line 1, column 4: a NUL byte"},
      {"NUL inside a text", "{\"a\":\n \"x\0\"}"s, "JSON syntax error at line 2, column 4: a NUL"},
      {"too deep", "{\"a\": " + deep + "}", "line 1, column 262: nested deeper than 256 arrays and objects"},
      {"beyond a double", "{\"a\": 1,\n \"b\": -1e999}",
       "JSON syntax error at line 2, column 7: number overflow"},
      {"raw byte quoted back", "[\"a\xFF\"]", "JSON syntax error at line 1, column 4: "},
      {"empty", "", "JSON syntax error at line 1, column 1: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put("doc.json", c.text);
    json out = "untouched";
    std::string error;
    EXPECT_FALSE(eng::JsonFile::Read(path, out, error));
    EXPECT_THAT(error, StartsWith(path + ": " + c.message));
    // The parser may quote the offending input, so the raw 0xFF byte must not reach the message as
    // it is.
    EXPECT_TRUE(eng::IsValidUtf8(error)) << error;
    EXPECT_EQ(out, "untouched");
  }
}

TEST_F(JsonFileTest, WhatIsWithinTheLimitsParses) {
  // No object around it this time, so the nesting is exactly kMaxDepth.
  const std::string deepest =
      std::string(eng::JsonFile::kMaxDepth, '[') + std::string(eng::JsonFile::kMaxDepth, ']');
  struct Case {
    const char* name;
    std::string text;
  };
  // The 300 brackets inside texts would pass the depth limit if counted, and the escaped quote
  // checks that a text is not taken to end early. A number too small for a double becomes zero and
  // is no error, unlike one too large; the 30-digit integer is read as a double.
  const Case cases[] = {
      {"deepest allowed", deepest},
      {"brackets in texts do not nest",
       "[\"" + std::string(300, '[') + "\", \"\\\"" + std::string(300, '{') + "\"]"},
      {"escaped NUL is a text", "[\"a\\u0000b\"]"},
      {"big but finite", "[1e308, -1e-999, 123456789012345678901234567890]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json out;
    std::string error;
    EXPECT_TRUE(eng::JsonFile::Read(Put("doc.json", c.text), out, error)) << error;
    // The library's own parser serves as the reference, so the limits must not alter what is read.
    EXPECT_EQ(out, json::parse(c.text));
  }
}

}  // namespace
