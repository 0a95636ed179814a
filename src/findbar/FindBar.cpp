#include "findbar/FindBar.h"

#include "shell/CMyFrame.h"

namespace zandrel::findbar {

void AddFindButtons(HWND) {}
void SetInitialFindStates(CMyFrame&) {}
void LoadHistories(CMyFrame&) {}
void OnBarCommand(CMyFrame&, WPARAM, HWND) {}
void DoFind(CMyFrame&, bool, bool) {}

} // namespace zandrel::findbar
