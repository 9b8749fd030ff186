// The framework's own command ids (New, Open, Save, Copy, Paste, Undo, Help, ...), by name. The title editor's
// menus, tool bars, hints and pictures use these; the document's undo and the view's clipboard commands are
// some of them. At the toolkit boundary they become the toolkit's stock ids (editor/app/wx/toolkit_ids_wx.h), because
// menu ids must stay below 0x7FFF.
#pragma once

namespace editor {

constexpr int kFrameworkNew = 57600;
constexpr int kFrameworkOpen = 57601;
constexpr int kFrameworkClose = 57602;
constexpr int kFrameworkSave = 57603;
constexpr int kFrameworkSaveAs = 57604;
constexpr int kFrameworkPrint = 57607;
constexpr int kFrameworkPrintPreview = 57609;
constexpr int kFrameworkCopy = 57634;
constexpr int kFrameworkCut = 57635;
constexpr int kFrameworkPaste = 57637;
constexpr int kFrameworkUndo = 57643;
constexpr int kFrameworkRedo = 57644;
constexpr int kFrameworkAbout = 57664;
constexpr int kFrameworkExit = 57665;
constexpr int kFrameworkContextHelp = 57669;
constexpr int kFrameworkHelp = 57670;

}  // namespace editor
