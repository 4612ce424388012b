#include "platform/path.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// Builds a path with the backend's delimiter: '/' in `p` stands for PathDelim. The
// names "表" (0x95 0x5C) and "ソ" (0x83 0x5C) end in the byte of '\', so in the win32
// build each case also checks that no trail byte is taken for a separator.
std::string P(std::string p) {
  for (char& c : p) {
    if (c == '/') c = PathDelim;
  }
  return p;
}

const std::string kHyo = "\x95\x5C";  // 表
const std::string kSo = "\x83\x5C";   // ソ

TEST(Path, SplitsAtDelimitersOnly) {
  const struct {
    std::string path, name, folder, ext;
  } cases[] = {
      {P("a/" + kHyo + "/" + kSo + ".txt"), kSo + ".txt", P("a/" + kHyo + "/"), ".txt"},
      {P(kHyo + "/" + kSo), kSo, P(kHyo + "/"), ""},
      {kHyo + kSo, kHyo + kSo, "", ""},
      {P("a.b/" + kSo), kSo, P("a.b/"), ""},  // a dot in the folder is no extension
      {P("a/x.tar.gz"), "x.tar.gz", P("a/"), ".gz"},
      {P("a/"), "", P("a/"), ""},
      {P("/"), "", P("/"), ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFileName(c.path), c.name);
    EXPECT_EQ(ExtractFilePath(c.path), c.folder);
    EXPECT_EQ(ExtractFileExt(c.path), c.ext);
  }
}

TEST(Path, ChangesTheExtensionOfTheNameOnly) {
  EXPECT_EQ(ChangeFileExt(P("d/" + kSo + ".sfv"), ".par2"), P("d/" + kSo + ".par2"));
  EXPECT_EQ(ChangeFileExt(P("d.x/" + kHyo), ".sfv"), P("d.x/" + kHyo + ".sfv"));
  EXPECT_EQ(ChangeFileExt("a.b.c", ""), "a.b");
}

TEST(Path, TrailingDelimiterIsNeverATrailByte) {
  EXPECT_EQ(IncludeTrailingPathDelimiter(kHyo), kHyo + PathDelim);
  EXPECT_EQ(IncludeTrailingPathDelimiter(P("a/")), P("a/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), std::string(1, PathDelim));
  EXPECT_EQ(ExcludeTrailingPathDelimiter(kSo), kSo);
  EXPECT_EQ(ExcludeTrailingPathDelimiter(P(kSo + "/")), kSo);
  EXPECT_EQ(ExcludeTrailingPathDelimiter(""), "");
}

}  // namespace
