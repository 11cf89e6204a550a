# The folders of the link test, made anew before every run: a project's compiled file that
# is a link to the game's file. Made on the host's side, as a user does; the Windows side
# cannot make one. cmake -DDIR=<folder> -P MakeLinks.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/proj ${DIR}/game)
file(WRITE ${DIR}/game/OUT.DAT "the game's old file")
file(CREATE_LINK ../game/OUT.DAT ${DIR}/proj/OUT.DAT SYMBOLIC)
# The program's own files, a solution file and a script, each a link to a file in the game's folder.
file(MAKE_DIRECTORY ${DIR}/mod ${DIR}/gamemod)
file(WRITE ${DIR}/gamemod/Mod.tvs "the game's old solution")
file(CREATE_LINK ../gamemod/Mod.tvs ${DIR}/mod/Mod.tvs SYMBOLIC)
file(WRITE ${DIR}/gamemod/Note.d "the game's old script")
file(CREATE_LINK ../gamemod/Note.d ${DIR}/mod/Note.d SYMBOLIC)
# A compiled model of a mod that is a link to the game's model.
file(MAKE_DIRECTORY ${DIR}/models/Anims/_compiled ${DIR}/gamemodels)
file(WRITE ${DIR}/gamemodels/STATUE.MDL "the game's model")
file(CREATE_LINK ../../../gamemodels/STATUE.MDL ${DIR}/models/Anims/_compiled/STATUE.MDL SYMBOLIC)
