/*
 * Looks up the match's static fields in the current App's slot.
 */
#include "match/MatchStatics.h"

#include "platform/engine/App.h"

MatchStatics& Match() {
    return sky::App::Current().Slot<MatchStatics>();
}
