/*
 * Binds the two members of a schedule step to the content keys they are read from, with no bounds
 * on either.
 */
#include "game/records/RatioThroughProgress.h"

#include "engine/content/Fields.h"

namespace game {

DS_FIELDS(RatioThroughProgress) {
  r.Field("stepToUpdateRatios", &RatioThroughProgress::stepToUpdateRatios).Doc("progress percentage, for reading only");
  r.Field("indexAndRatios", &RatioThroughProgress::indexAndRatios).Doc("element i: [i, new ratio of pattern entry i]");
}

}  // namespace game
