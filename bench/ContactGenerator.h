#pragma once

class TDM;

// Fills MAIN with `count` contacts of plausible Russian names, organisations,
// addresses and numbers, spread over the built-in groups, and commits them.
// The same count always gives the same contacts.
void generateContacts(TDM& dm, int count);
