// The kinds registry and the schema's documents section name the same frame
// classes with the same archive captions.
#include <gtest/gtest.h>

#include "documents/kinds.h"
#include "storage/schema.h"

namespace ks {
namespace {

TEST(KindsAndSchema, EveryKindIsAFinalSchemaDocumentWithItsArchiveCaption) {
  KindRegistry kinds;
  RegisterDocumentKinds(kinds);
  for (const DocKind& kind : kinds.kinds()) {
    const TDocumentDef* doc = Schema().DocumentByClass(kind.frame_class);
    ASSERT_NE(doc, nullptr) << kind.frame_class;
    EXPECT_TRUE(doc->final) << kind.frame_class;
    EXPECT_EQ(doc->archive_caption, kind.archive_caption) << kind.frame_class;
  }
  int final_documents = 0;
  for (const TDocumentDef& doc : Schema().documents) final_documents += doc.final ? 1 : 0;
  EXPECT_EQ(final_documents, kinds.Count());
}

}  // namespace
}  // namespace ks
