# cmake -DTOUR=vormel-tour -DFOLDER=DIR -DSKIN=N -DSTAMP=FILE -P tourpictures.cmake
# The tour's pictures of one skin, as JPEG, for the help: quietly, failing the build when the
# tour fails, then the stamp the build watches.
set(ENV{QT_QPA_PLATFORM} offscreen)
file(MAKE_DIRECTORY ${FOLDER})
execute_process(COMMAND ${TOUR} ${FOLDER} --skin ${SKIN} --jpeg
  OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "vormel-tour failed for skin ${SKIN}: ${errors}")
endif()
# The family page once more, as the tools' side tab reaches it: the guide shows it once.
file(REMOVE ${FOLDER}/22_Tjtcy.jpg)
file(TOUCH ${STAMP})
