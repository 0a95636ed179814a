#include "engine/EmulationVI.h"

namespace zandrel {

bool EmulationVI::InsertModeKey(KeyCode) { return false; }

void EmulationVI::CaptureInsertedText() {}

void EmulationVI::AnchorInsertion() { insertionStart_ = GetSelectionStart(hostWindow_); }

} // namespace zandrel
