#pragma once

#include "widgets/FormTranslation.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// The windows whose designed captions the translation page gathers, each
// known by its class name with a harvester that appends its captions
// (CollectCaptions on a copy of the window laid out as designed, before any
// data reaches it). A harvester must not run the window's start-up work: no
// connection, no list reloaded, no second main window.
//
// The shell registers the windows it knows at start-up; a window it does not
// have is simply absent, and gathering passes over it.
class TCaptionRegistry {
public:
    using THarvester = std::function<void(QStringList& captions)>;

    // Registers the window, replacing an earlier harvester of that name.
    void Register(const QString& windowName, THarvester harvester);
    void Unregister(const QString& windowName);
    bool Contains(const QString& windowName) const;
    // Appends the window's captions; nothing for a window not registered.
    void Collect(const QString& windowName, QStringList& captions) const;

private:
    std::map<QString, THarvester> FHarvesters;
};

// The registry of the running program.
TCaptionRegistry& CaptionRegistry();

// The harvester of a window whose constructor only lays it out: a T built
// with its default constructor and never shown.
template <class T> TCaptionRegistry::THarvester DesignedCaptionsOf()
{
    return [](QStringList& captions) {
        T window;
        CollectCaptions(&window, captions);
    };
}
