// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/view_placements.h"

#include <cstdint>

#include "settings/settings_store.h"

namespace {

// What Geometry gives for a view the frame has not opened: the size of a new view.
const QRect NewViewGeometry(0, 0, 400, 200);

}  // namespace

TViewPlacements::TOpening TViewPlacements::Open(int viewKind) {
  const TViewPlacement placement = TSettingsStore().LoadPlacement(viewKind);
  const QRect geometry(placement.X, placement.Y, placement.W, placement.H);
  Kept[viewKind] = geometry;
  return {geometry, placement.ScrollPos};
}

void TViewPlacements::Move(int viewKind, const QRect& geometry) {
  const auto kept = Kept.find(viewKind);
  if (kept != Kept.end()) kept->second = geometry;
}

QRect TViewPlacements::Geometry(int viewKind) const {
  const auto kept = Kept.find(viewKind);
  return kept != Kept.end() ? kept->second : NewViewGeometry;
}

void TViewPlacements::Close(int viewKind, int scrollPos) {
  const QRect geometry = Geometry(viewKind);
  Kept.erase(viewKind);
  // The keys keep 16 bits, as they are read back.
  auto bits16 = [](int v) { return static_cast<int16_t>(v); };
  TSettingsStore().SavePlacement(viewKind, {bits16(scrollPos), bits16(geometry.x()), bits16(geometry.y()),
                                            bits16(geometry.width()), bits16(geometry.height())});
}
