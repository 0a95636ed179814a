#include "engine/EmulationVI.h"

namespace zandrel {

int EmulationVI::DoMotion(KeyCode, std::uint32_t, bool) { return kNotHandled; }

bool EmulationVI::MoveByWord(bool, bool, bool, bool) { return false; }

} // namespace zandrel
