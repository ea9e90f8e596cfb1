// Keys and filters are evaluated on every record write and every step of a
// walk: once their buffers have grown they must not allocate. The test
// counts the program's heap allocations while they run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "storage/engine/expr.h"
#include "storage/expr_fixture.h"

namespace {
thread_local bool g_counting = false;
thread_local int g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The nothrow forms too (temporary buffers of std::stable_sort use them), so
// that every allocation of the test program pairs with the delete below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace ks::engine {
namespace {

using testing::Layout;
using testing::Records;
using testing::Schema;

TEST(ExprSpeed, KeysAndFiltersDoNotAllocateOnceWarm) {
  const Layout table({{"UID", 'N', 11},
                      {"FNAME", 'C', 50},
                      {"FDATE", 'D', 8},
                      {"FTYPE", 'N', 11},
                      {"FOLDER", 'N', 11},
                      {"INTNUM", 'N', 11},
                      {"STRNUM", 'C', 200},
                      {"FSELF", 'L', 1},
                      {"PRICE", 'N', 19, 6}});
  const Schema schema(table);
  const char* sources[] = {
      "Str(Folder, 10)+Str(fType, 10)+Descend(Str(IntNum, 10)+Upper(Left(StrNum, 100)))+"
      "DTOS(fDate)+Str(UID, 10)",
      "Str(Folder, 10)+Str(fType, 10)+Descend(DTOS(fDate))+Str(IntNum, 10)+"
      "Upper(Left(StrNum, 100))+Str(UID, 10)",
      "IIF(FSELF, \"T\", \"F\")+Upper(FNAME)",
      "FDATE",
      "PRICE",
      ".NOT. DELETED()",
      "UPPER(FNAME)='ИВАНОВ'.AND.UID=1005",
      "LEFT(FNAME,3)='Ива' .OR. TRIM(STRNUM) $ FNAME",
  };
  std::string a = table.Blank(), b = table.Blank();
  table.Set(a, "UID", "1005");
  table.Set(a, "FNAME", "Иванов");
  table.Set(a, "FDATE", "05.03.2024");
  table.Set(a, "STRNUM", "15-а");
  table.Set(a, "PRICE", "12.345000");
  table.Set(b, "UID", "-7");
  table.Set(b, "FNAME", "Петров");
  table.Set(b, "FSELF", "T");
  const Records ra(a), rb(b);

  for (const char* source : sources) {
    const auto e = Expression::Compile(source, schema);
    std::string key;
    bool any = false;
    const auto run = [&] {
      for (const Records* r : {&ra, &rb}) {
        e->EvaluateKey(*r, key);
        if (e->type() == ExprType::Logical) any |= e->EvaluateBool(*r);
      }
    };
    run();  // buffers grow
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 100; ++i) run();
    g_counting = false;
    EXPECT_EQ(g_allocations, 0) << source;
    (void)any;
  }
}

}  // namespace
}  // namespace ks::engine
