#pragma once

class TFrmEditeur;
class TMainRibbon;

// Lays the template editor's groups and commands out in the ribbon's
// "Editeur" page, and shows each group while the editor says so. A group of
// three buttons or more shows them small (the icon beside the text) in two
// rows, before its widgets.
void FillEditorRibbon(TMainRibbon& ribbon, TFrmEditeur& editor);
