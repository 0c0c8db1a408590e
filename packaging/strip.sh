#!/bin/sh
# strip as Debian's dh_strip does it: unneeded symbols and the .comment and .note
# sections go (cmake --install --strip and CPack call this as CMAKE_STRIP).
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
