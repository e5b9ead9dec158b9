#pragma once

class QWidget;

// What a window or page frame needs of the program's colour scheme: to enter its lists when it
// registers, to leave them when it is released, and to be coloured by it.
class ColorSchemeRegistry
{
public:
    virtual ~ColorSchemeRegistry();

    virtual void Addform(QWidget *form) = 0;
    virtual void RemoveForm(QWidget *form) = 0; // the first occurrence; nothing when absent
    virtual void AddFrame(QWidget *frame) = 0;
    virtual void RemoveFrame(QWidget *frame) = 0;
    // Colours one window or frame now, frames inside it included.
    virtual void RefreshForm(QWidget *form) = 0;
    virtual void RefreshFrame(QWidget *frame) = 0;

    // The program's scheme; null until the window factory has made it (and in tests that do
    // without). Not owned.
    static ColorSchemeRegistry *instance();
    static void setInstance(ColorSchemeRegistry *registry);
};
