# The folders of the link test, made anew before every run: a project's compiled file that
# is a link to the game's file. Made on the host's side, as a user does; the Windows side
# cannot make one. cmake -DDIR=<folder> -P MakeLinks.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/proj ${DIR}/game)
file(WRITE ${DIR}/game/OUT.DAT "the game's old file")
file(CREATE_LINK ../game/OUT.DAT ${DIR}/proj/OUT.DAT SYMBOLIC)
