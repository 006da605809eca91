#include "Widgets.h"

TListItem::TListItem(TListView& owner, std::size_t index, std::string_view caption,
                     std::span<const std::string_view> subItems)
    : owner_(owner), index_(index), caption_(caption), subItems_(subItems.begin(), subItems.end()) {
}
