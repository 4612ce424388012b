#include "database/sqlformat.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace database;

using namespace std::literals;

namespace {

TEST(FormatSQL, NumbersInDecimalAndTextsQuoted) {
  EXPECT_EQ(FormatSQL("VALUES (%d,'%s',%d,%u,'%s');",
                      {-7, "O'Brien", int32_t{-1}, uint32_t{4294967295u}, "''"}),
            "VALUES (-7,'O''Brien',-1,4294967295,'''''');");
  // A signed id written with %u keeps its 32 bits.
  EXPECT_EQ(FormatSQL("id = %u;", {-1}), "id = 4294967295;");
  // Format characters inside a value are text, and a value is taken whole.
  EXPECT_EQ(FormatSQL("'%s' %%", {"100% %s %d"}), "'100% %s %d' %");
  EXPECT_EQ(FormatSQL("'%s'", {"a\0b'"sv}), "'a\0b'''"s);
}

TEST(FormatSQL, ValuesMustMatchTheFormat) {
  EXPECT_THROW(FormatSQL("%d %d", {1}), std::logic_error);
  EXPECT_THROW(FormatSQL("%d", {1, 2}), std::logic_error);
  EXPECT_THROW(FormatSQL("%d", {"1"}), std::logic_error);
  EXPECT_THROW(FormatSQL("'%s'", {1}), std::logic_error);
  EXPECT_THROW(FormatSQL("%x", {1}), std::logic_error);
}

}  // namespace
