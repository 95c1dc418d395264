// Inputs that once crashed a reader (found by the fuzz targets in fuzz/), each read again here through
// the real program that reads them: it must accept them or refuse them with a message, never crash.
// The files the fuzzers found are in tests/hardening/fixtures/<target>/; fuzz/run reads them first too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tools/assets_fixture.h"

namespace {

using assets_test::assets;
using assets_test::scratch;

std::vector<std::filesystem::path> fixtures(const char *target) {
  std::vector<std::filesystem::path> out;
  std::filesystem::path dir = std::filesystem::path(TIPTOO_SOURCE_DIR) / "tests/hardening/fixtures" / target;
  if (std::filesystem::is_directory(dir))
    for (const auto &e : std::filesystem::directory_iterator(dir)) out.push_back(e.path());
  return out;
}

// The compiler ended by itself, with success or with a message, not by a signal or a sanitizer.
void refused_or_compiled(const assets_test::ran &r) {
  EXPECT_TRUE(r.status == 0 || r.status == 1) << r.output;
  EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
  if (r.status == 1) {
    EXPECT_NE(r.output.find("error"), std::string::npos) << r.output;
  }
}

} // namespace

// A line of blanks that the word splitter skips but the blank and comment tests did not (a carriage
// return before a '#', a form feed, a vertical tab) had no first word, and every source reader took
// the first word of nothing.
TEST(hardening_regression, odd_blank_lines_in_sources_are_blank_or_comments) {
  const char *const odd_lines[] = {"\r# a comment", "\f", "\v", " \t\r\f\v ", "\v#"};
  scratch s;
  for (const char *odd : odd_lines) {
    SCOPED_TRACE(testing::PrintToString(std::string(odd)));
    std::string o = odd;
    std::string pic = s.write("p.txt", o + "\nlegend . 0\nlegend R 40\n" + o + "\npixels\n.R\nR.\n");
    auto r = assets({"compile-picture", pic, s.at("x.pic")});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(s.read("x.pic"), (assets_test::bytes{2, 2, 0, 40, 40, 0}));

    std::string font = s.write("f.txt", o + "\nfont 1 1\n" + o + "\nchar 65\n#\n");
    r = assets({"compile-font", font, s.at("x.blf")});
    EXPECT_EQ(r.status, 0) << r.output;

    std::string level = s.write("l.txt", o + "\nlevel one\n" + o + "\nchance 9\n 0 |11..................|\n");
    r = assets({"compile-levels", level, s.at("x.dat")});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(s.read("x.dat"), (assets_test::bytes{1, 1, 9, 0, 0, 1}));
  }
}

// Every input a fuzzer found, through the compiler command that reads it.
TEST(hardening_regression, fuzzer_finds_are_refused_or_compiled) {
  scratch s;
  const struct {
    const char *target, *command, *out;
  } readers[] = {{"picsource", "compile-picture", "x.pic"},
                 {"fontsource", "compile-font", "x.blf"},
                 {"levelsource", "compile-levels", "x.dat"}};
  for (const auto &reader : readers)
    for (const auto &p : fixtures(reader.target)) {
      SCOPED_TRACE(p.string());
      refused_or_compiled(assets({reader.command, p.string(), s.at(reader.out)}));
    }
}
