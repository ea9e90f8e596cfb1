// The record of one dictionary rename.
#include <gtest/gtest.h>

#include "dictionaries/changedef.h"

namespace ks {
namespace {

TEST(ChangeDef, ChangeOnlyForAKnownEntryWithADifferentText) {
  EXPECT_TRUE((TKSChangeDef{"Гвозди", "Гвозди 100", 1001}.IsChange()));
  EXPECT_TRUE((TKSChangeDef{"гвозди", "Гвозди", 1001}.IsChange()));
  EXPECT_FALSE((TKSChangeDef{"Гвозди", "Гвозди", 1001}.IsChange()));
  EXPECT_FALSE((TKSChangeDef{"a", "b", 0}.IsChange()));
  EXPECT_FALSE((TKSChangeDef{"a", "b"}.IsChange()));
}

}  // namespace
}  // namespace ks
