#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/complexlist.h"
#include "base/errors.h"
#include "base/rawform.h"
#include "base/textlines.h"

namespace ks {
namespace {

// --- Raw forms ------------------------------------------------------------------------------

TEST(RawForm, WorkedExamples) {
  // The payload is the 32-bit two's-complement value in upper-case hex, so -1 becomes eight F
  // digits.
  EXPECT_EQ(IntToRaw(10), "I0000000A");
  EXPECT_EQ(IntToRaw(-1), "IFFFFFFFF");
  // 1.5 has the IEEE-754 bit pattern 3FF8000000000000, written after the F tag.
  EXPECT_EQ(FloatToRaw(1.5), "F3FF8000000000000");
  EXPECT_EQ(FloatToRaw(1234.56), "F40934A3D70A3D70A");
  EXPECT_EQ(FloatToRaw(0.1), "F3FB999999999999A");
  EXPECT_EQ(DateToRaw(38353), "D40E2BA2000000000");  // 1 January 2005
  // CR and LF are replaced by bytes 1 and 2, so a multi-line text stays on one memo line.
  EXPECT_EQ(StrToRaw("a\r\nb"),
            "Ca\x01\x02"
            "b");
  EXPECT_EQ(BoolToRaw(true), "BT");
  EXPECT_EQ(BoolToRaw(false), "BF");
}

TEST(RawForm, DecodersReadBack) {
  EXPECT_EQ(RawToInt("IFFFFFFFF"), -1);
  // I80000000 reads back as the most negative 32-bit integer, so the payload is taken as signed.
  EXPECT_EQ(RawToInt("I80000000"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(RawToFloat("F40934A3D70A3D70A"), 1234.56);
  EXPECT_EQ(RawToFloat("F3FB999999999999A"), 0.1);
  EXPECT_EQ(RawToDate("D40E2BA2000000000"), 38353.0);
  EXPECT_EQ(RawToStr("Ca\x01\x02"
                     "b=c"),
            "a\r\nb=c");
  EXPECT_EQ(RawToStr("C"), "");
  const double odd[] = {-0.0, 1e-300, -123456.789, std::numeric_limits<double>::max()};
  // Encoding, decoding and encoding again must give the same text, so negative zero, tiny values
  // and the largest double keep every bit.
  for (double x : odd) EXPECT_EQ(FloatToRaw(RawToFloat(FloatToRaw(x))), FloatToRaw(x));
}

TEST(RawForm, HexPayloadIsNotValidated) {
  // Lower case and other characters are no digits: they count as 0.
  EXPECT_EQ(RawToInt("I0000000a"), 0);
  // The digits read as 0000001 followed by a zero for x, which is 0x10.
  EXPECT_EQ(RawToInt("I0000001x"), 0x10);
  // Fewer digits give a smaller number, more push the high ones out.
  EXPECT_EQ(RawToInt("IA"), 10);
  // Nine digits shift the leading 1 out of 32 bits, leaving 0xA.
  EXPECT_EQ(RawToInt("I10000000A"), 10);
  EXPECT_EQ(RawToInt(""), 0);
  EXPECT_EQ(RawToFloat(""), 0.0);
}

TEST(RawForm, BooleanIsTrueOnlyForTwoCharactersEndingInT) {
  EXPECT_TRUE(RawToBool("BT"));
  // The tag letter is not checked; only a length of two and a final T count.
  EXPECT_TRUE(RawToBool("CT"));
  EXPECT_FALSE(RawToBool("BF"));
  EXPECT_FALSE(RawToBool("BTT"));
  EXPECT_FALSE(RawToBool("T"));
  EXPECT_FALSE(RawToBool(""));
}

TEST(RawForm, GenericConversion) {
  EXPECT_EQ(VarToRaw(Value()), "");
  EXPECT_EQ(VarToRaw(Value::Empty()), "");
  EXPECT_EQ(VarToRaw(Value(10)), "I0000000A");
  EXPECT_EQ(VarToRaw(Value(1.5)), "F3FF8000000000000");
  EXPECT_EQ(VarToRaw(Value::Date(38353)), "D40E2BA2000000000");
  EXPECT_EQ(VarToRaw(Value("")), "C");
  // An empty raw form decodes to null, while both a null and an Empty Value encode as an empty
  // string.
  EXPECT_EQ(RawToVar(""), Value());
  EXPECT_EQ(RawToVar("I0000000A"), Value(10));
  EXPECT_EQ(RawToVar("F3FF8000000000000"), Value(1.5));
  EXPECT_EQ(RawToVar("D40E2BA2000000000"), Value::Date(38353));
  EXPECT_EQ(RawToVar("Cx"), Value("x"));
  // A B form and an unknown tag both decode to Empty, not to a boolean.
  EXPECT_EQ(RawToVar("BT"), Value::Empty());
  EXPECT_EQ(RawToVar("Z1"), Value::Empty());
}

TEST(RawForm, ValuesWithoutARawFormAreRefused) {
  EXPECT_THROW(
      {
        try {
          VarToRaw(Value(true));
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "Unsupported variant type");
          throw;
        }
      },
      Exception);
  // An integer beyond 32 bits has no I form; it is refused, never cut.
  EXPECT_THROW(VarToRaw(Value(int64_t{1} << 31)), Exception);
  // -2147483648 is the lowest value that still fits in 32 bits, giving the I80000000 form.
  EXPECT_EQ(VarToRaw(Value(int64_t{-2147483648})), "I80000000");
}

// --- The list ------------------------------------------------------------------------------

TEST(ComplexList, TypedValuesRoundTripThroughTheMemo) {
  ComplexList list;
  list.SetComplexInt("CURRID", -1);
  list.SetComplexStr("PURPOSE", "Оплата\r\nпо счету 5");
  list.SetComplexFloat("PRICE", 0.1);
  list.SetComplexDate("VALIDDAT", 38353.5);
  list.SetComplexBool("SOLID", true);
  // Lines come out in the order they were set, each ended by CRLF, and the string's own CRLF is
  // turned into bytes 1 and 2.
  const std::string memo = list.MemoText();
  EXPECT_EQ(memo,
            "CURRID=IFFFFFFFF\r\nPURPOSE=CОплата\x01\x02по счету 5\r\n"
            "PRICE=F3FB999999999999A\r\nVALIDDAT=D40E2BA3000000000\r\nSOLID=BT\r\n");

  ComplexList back;
  back.LoadFromMemo(memo);
  // Count is the number of lines, one per name.
  EXPECT_EQ(back.Count(), 5);
  EXPECT_EQ(back.ComplexInt("CURRID"), -1);
  EXPECT_EQ(back.ComplexStr("PURPOSE"), "Оплата\r\nпо счету 5");
  EXPECT_EQ(back.ComplexFloat("PRICE"), 0.1);
  EXPECT_EQ(back.ComplexDate("VALIDDAT"), 38353.5);
  EXPECT_TRUE(back.ComplexBool("SOLID"));
}

TEST(ComplexList, MissingNamesReadAsDefaults) {
  ComplexList list;
  EXPECT_EQ(list.ComplexInt("X"), 0);
  EXPECT_EQ(list.ComplexStr("X"), "");
  EXPECT_EQ(list.ComplexFloat("X"), 0.0);
  EXPECT_EQ(list.ComplexDate("X"), 0.0);
  EXPECT_FALSE(list.ComplexBool("X"));
  // A missing name reads as null, and ComplexEmpty is true for it.
  EXPECT_TRUE(list.ComplexValue("X").IsNull());
  EXPECT_TRUE(list.ComplexEmpty("X"));
  EXPECT_EQ(list.MemoText(), "");
}

TEST(ComplexList, OrderCaseAndRemoval) {
  ComplexList list;
  list.SetComplexStr("A", "1");
  list.SetComplexStr("purpose", "x");
  list.SetComplexStr("C", "3");
  // Another spelling addresses the same line, keeps its place and is stored
  // as last written.
  list.SetComplexStr("PURPOSE", "y");
  // The stored name takes the last spelling, "PURPOSE", while the line stays second.
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"A=C1", "PURPOSE=Cy", "C=C3"}));
  EXPECT_EQ(list.ComplexStr("Purpose"), "y");
  // Null removes and closes the gap; an empty text keeps its line.
  list.SetComplexValue("PURPOSE", Value());
  list.SetComplexStr("A", "");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"A=C", "C=C3"}));
  // ComplexEmpty is false here because A still has a line, although its text is empty.
  EXPECT_FALSE(list.ComplexEmpty("A"));
  list.Remove("C");
  // Removing a name that is not there leaves the list unchanged.
  list.Remove("nothing");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"A=C"}));
}

TEST(ComplexList, ValueMayHoldEqualsSign) {
  ComplexList list;
  list.SetComplexStr("NOTE", "a=b");
  // Only the first '=' separates the name from the value, so the value keeps its own '='.
  EXPECT_EQ(list.Lines().front(), "NOTE=Ca=b");
  ComplexList back;
  back.LoadFromMemo(list.MemoText());
  EXPECT_EQ(back.ComplexStr("NOTE"), "a=b");
}

TEST(ComplexList, LoadsMemoWithAnyLineEnds) {
  ComplexList list;
  // LF, CR and CRLF each end a line, and the last line needs no line end.
  list.LoadFromMemo("A=I00000001\nB=CX\rC=BT\r\nD=F3FF8000000000000");
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.ComplexInt("A"), 1);
  EXPECT_EQ(list.ComplexStr("B"), "X");
  EXPECT_TRUE(list.ComplexBool("C"));
  EXPECT_EQ(list.ComplexFloat("D"), 1.5);
  // Whatever line ends were read, the memo is written back with CRLF after every line, the last
  // one included.
  EXPECT_EQ(list.MemoText(), "A=I00000001\r\nB=CX\r\nC=BT\r\nD=F3FF8000000000000\r\n");
}

TEST(ComplexList, AFailedWriteChangesNothing) {
  ComplexList list;
  list.SetComplexInt("FLAG", 1);
  // A boolean has no raw form, so the write throws and FLAG keeps its old value.
  EXPECT_THROW(list.SetComplexValue("FLAG", Value(true)), Exception);
  EXPECT_EQ(list.ComplexInt("FLAG"), 1);
  EXPECT_THROW(list.SetComplexStr("A=B", "x"), Exception);
  EXPECT_THROW(list.SetComplexStr("", "x"), Exception);
  // A raw value holding a line break would split its memo line, so it is refused.
  EXPECT_THROW(list.SetRaw("A", "C\r\n"), Exception);
  EXPECT_EQ(list.Count(), 1);
}

TEST(ComplexList, RemoveIfLooksAtNamesOnly) {
  ComplexList list;
  list.LoadFromMemo("NDS00180=F0\r\nPRICE=CNDS\r\nnds00100=F0\r\nNDSLINE\r\n");
  // The predicate sees names as stored, and starts_with compares case-sensitively, so nds00100
  // stays.
  list.RemoveIf([](std::string_view name) { return name.starts_with("NDS"); });
  // A line without "=" has no name and stays, as does a value that merely
  // looks like a name.
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"PRICE=CNDS", "nds00100=F0", "NDSLINE"}));
}

TEST(ComplexList, ValueOfAStoredMemo) {
  // The name is looked up in the memo regardless of letter case.
  EXPECT_EQ(ComplexValueOfMemo("A=CX\r\nPRICE=F3FF8000000000000\r\n", "price"), Value(1.5));
  EXPECT_TRUE(ComplexValueOfMemo("", "PRICE").IsNull());
}

TEST(TextLines, SplitAndJoin) {
  EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
  EXPECT_EQ(SplitLines("a\r\n"), std::vector<std::string>{"a"});
  // LF followed by CR counts as two breaks and leaves an empty line between them, whereas CRLF is
  // one break.
  EXPECT_EQ(SplitLines("a\n\rb"), (std::vector<std::string>{"a", "", "b"}));
  // A trailing break adds no empty line, so a single CRLF gives exactly one empty line.
  EXPECT_EQ(SplitLines("\r\n"), std::vector<std::string>{""});
  // Every line, the last one too, is followed by CRLF.
  EXPECT_EQ(JoinLines({"a", ""}), "a\r\n\r\n");
}

}  // namespace
}  // namespace ks
