# The game's name on the net: its home page, the maintainers' address and the application id that
# names the menu entry and the metainfo. These are placeholders until the game has a home; every
# file that needs one takes it from here (the README lists them as still to be set).
set(BRINDLEMOOR_APP_ID org.example.brindlemoor)
set(BRINDLEMOOR_HOMEPAGE https://brindlemoor.example.org/)
set(BRINDLEMOOR_MAINTAINER "The Brindlemoor developers <brindlemoor@example.org>")
set(BRINDLEMOOR_DEVELOPERS "The Brindlemoor developers")
