#pragma once

class TCaptionRegistry;
class TDataModule1;

// Registers with the caption registry every window of the program whose
// texts a school may translate, each read from a copy built without its
// start-up work: the login window without connecting, the main window
// without taking its place on the screen or the keyboard.
void RegisterTranslatableWindows(TCaptionRegistry& registry, TDataModule1& dataModule);
