#pragma once

class TFrmEditeur;
class TMainRibbon;

// Lays the template editor's groups and commands out in the ribbon's
// "Editeur" page, and shows each group while the editor says so.
void FillEditorRibbon(TMainRibbon& ribbon, TFrmEditeur& editor);
