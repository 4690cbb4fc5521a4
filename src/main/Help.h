#pragma once

#include <QString>

class QWidget;

// The help pages shipped with the program, one per language in the Help
// folder, each with a section for every part of the program.
namespace Help {

// The section of the page that tells of `window` (its objectName): the main
// window, the card, searching, the scheduler, sharing a database, backup;
// "about" for any other.
QString sectionOf(const QString& window);
// Opens the chosen language's page at the section of `window`; a page that is
// not there is reported and nothing is opened.
void open(const QWidget* window);

} // namespace Help
