/*
 * Recolours body regions and shows linked parts when an item is enabled, then undoes both when it
 * is disabled, with a shared painter table deciding which item may reset a region.
 */
#include "content/models/OutfitPiece.h"

namespace content {

void OutfitPiece::OnEnable() {
    if (model) {
        for (const Paint& paint : paints) {
            model->SetColor(paint.region, paint.color);
            if (painters) {
                (*painters)[static_cast<std::size_t>(paint.region)] = this;
            }
        }
    }
    for (const sky::Ref<sky::GameObject>& part : linked) {
        if (part) {
            part->SetActive(true);
        }
    }
}

void OutfitPiece::OnDisable() {
    // Another item of the region may have painted it since: only this item's own colour goes.
    if (model) {
        for (const Paint& paint : paints) {
            const OutfitPiece** painter =
                painters ? &(*painters)[static_cast<std::size_t>(paint.region)] : nullptr;
            // If shirt A is shown and then shirt B, hiding A finds B in the table and leaves B's
            // colour alone. Without a table the region is reset regardless.
            if (painter == nullptr || *painter == this) {
                model->SetColor(paint.region, bare[paint.region]);
                if (painter != nullptr) {
                    *painter = nullptr;
                }
            }
        }
    }
    for (const sky::Ref<sky::GameObject>& part : linked) {
        if (part) {
            part->SetActive(false);
        }
    }
}

}  // namespace content
