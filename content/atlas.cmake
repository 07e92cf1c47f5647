# Packs every PNG of FRAMES into the sheet NAME (NAME.plist and NAME.png in STAGE) with
# `duo-content atlas`, then seals both into RESOURCES as NAME.plist.cpt and NAME.png.cpt.
# Run with cmake -P; the frame list is only known once the art has been drawn.
file(GLOB frames "${FRAMES}/*.png")
list(SORT frames)
if(NOT frames)
  message(FATAL_ERROR "atlas: no frames in ${FRAMES}")
endif()
# Sides in steps of 16 rather than powers of two: the sheets are decoded and uploaded as they
# are shown, and the start sheet is then half the size.
execute_process(COMMAND "${TOOL}" atlas "${STAGE}/${NAME}.plist" "${STAGE}/${NAME}.png" ${frames}
                        --step 16
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "atlas: packing ${NAME} failed")
endif()
foreach(ext plist png)
  execute_process(COMMAND "${TOOL}" seal "${STAGE}/${NAME}.${ext}" "${RESOURCES}/${NAME}.${ext}.cpt"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "atlas: sealing ${NAME}.${ext} failed")
  endif()
endforeach()
