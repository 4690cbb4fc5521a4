#pragma once

// The first start of an installed copy: the user's own folders, a Phones.ini
// copied from the one shipped in the program folder, and the database of the
// default place created from the schema built into the program.
namespace UserFiles {

// Does nothing for a portable copy or when everything is in place. A database
// that cannot be created throws dac::DbError. Must run after the engine's
// configuration and lock folder are chosen and before the data module loads
// its settings.
void prepare();

} // namespace UserFiles
