#!/usr/bin/env python3
# Reads a vCard file with python-vobject and prints each card's FN, the count
# of its TEL lines and its ORG; a card the library cannot read ends it with an
# error.
import base64
import sys
import vobject


def photo_size(card):
    """The picture's size in bytes, or "data" for a data URL vobject cuts."""
    if not hasattr(card, "photo"):
        return 0
    value = card.photo.value
    if isinstance(value, bytes):
        return len(value)
    if value.startswith("data:") and ";base64," in value:
        return len(base64.b64decode(value.split(",", 1)[1]))
    # vobject reads a 4.0 data URL only up to its comma.
    return "data" if value.startswith("data:image/") else 0


with open(sys.argv[1], encoding="utf-8", newline="") as f:
    text = f.read()
count = 0
for card in vobject.readComponents(text, validate=True):
    count += 1
    org = ";".join(card.org.value) if hasattr(card, "org") else ""
    tels = len(card.contents.get("tel", []))
    photo = photo_size(card)
    print(card.fn.value, tels, org, photo, sep="|")
print("cards", count)
