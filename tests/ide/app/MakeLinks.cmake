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
# Names a project may hold that the program cannot follow or must not split: links to a file the
# game has not got yet and a link to itself, and files that are second names (hard links) of the
# game's, each as a compiled file and as a source list.
file(MAKE_DIRECTORY ${DIR}/edge/proj ${DIR}/edge/game)
file(CREATE_LINK ../game/NEW.DAT ${DIR}/edge/proj/NEW.DAT SYMBOLIC)
file(CREATE_LINK LOOP.DAT ${DIR}/edge/proj/LOOP.DAT SYMBOLIC)
file(CREATE_LINK ../game/New.src ${DIR}/edge/proj/New.src SYMBOLIC)
file(CREATE_LINK Loop.src ${DIR}/edge/proj/Loop.src SYMBOLIC)
file(CREATE_LINK LoopB.src ${DIR}/edge/proj/LoopA.src SYMBOLIC)
file(CREATE_LINK LoopA.src ${DIR}/edge/proj/LoopB.src SYMBOLIC)
file(WRITE ${DIR}/edge/game/HARD.DAT "the game's old file")
file(CREATE_LINK ${DIR}/edge/game/HARD.DAT ${DIR}/edge/proj/HARD.DAT)
file(WRITE ${DIR}/edge/game/Hard.src "the game's old source list")
file(CREATE_LINK ${DIR}/edge/game/Hard.src ${DIR}/edge/proj/Hard.src)
