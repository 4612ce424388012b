/*
 * Checks NameValueList, whose lines are either plain text or name=value pairs. SetValue replaces
 * the line with that name in place, appends when no line has it, and removes the line when the
 * value is empty.
 */
#include "database/namevaluelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace database;

namespace {

TEST(NameValueList, SetValueReplacesAppendsAndRemoves) {
  NameValueList list;
  list.Add("plain line");
  list.SetValue("1", "one");
  list.SetValue("2", "two=2");  // the value may hold '='
  list.SetValue("1", "uno");    // replaced in place
  // An empty value for a name no line has neither adds nor removes anything.
  list.SetValue("3", "");       // nothing to remove
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"plain line", "1=uno", "2=two=2"}));
  EXPECT_EQ(list.Value("2"), "two=2");
  EXPECT_EQ(list.Value("3"), "");
  // The name is the part before the first '=', so "2=two=2" has name "2".
  EXPECT_EQ(list.Name(2), "2");
  EXPECT_EQ(list.ValueFromIndex(0), "");
  // A line without '=' has an empty value, and the whole line counts as its name.
  EXPECT_EQ(list.IndexOfName("plain line"), 0);

  list.SetValue("1", "");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"plain line", "2=two=2"}));
  list.SetValue("KEY", "a");
  list.SetValue("key", "b");  // names compare without regard to case
  EXPECT_EQ(list.Count(), 3u);
  // The replaced line takes the spelling of the name given last, so "KEY=a" becomes "key=b".
  EXPECT_EQ(list.Line(2), "key=b");
}

}  // namespace
