// The sex a name is declined for.
#pragma once

namespace ks {

enum class Sex { Unknown, Male, Female };

}  // namespace ks
