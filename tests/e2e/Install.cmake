# The game as a package installs it: `cmake --install` of this build staged with DESTDIR under
# the prefix /usr, the menu entry and the metainfo checked by their validators, every icon
# size present, and the staged binary run headless for one frame, finding its resources from
# its own place.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

e2e_fresh_dir(work)
set(stage "${work}/stage")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  e2e_fail("cmake --install failed (${code}):\n${out}${err}")
endif()

set(usr "${stage}/usr")
set(entry "${usr}/share/applications/${APP_ID}.desktop")
set(metainfo "${usr}/share/metainfo/${APP_ID}.metainfo.xml")
foreach(file "${usr}/bin/duoscope" "${usr}/bin/duo-content" "${usr}/share/duoscope/font.ttf"
             "${usr}/share/duoscope/background.mp3" "${usr}/share/duoscope/window_icon.png"
             "${usr}/share/doc/duoscope/CREDITS.md" "${entry}" "${metainfo}")
  if(NOT EXISTS "${file}")
    e2e_fail("the install has no ${file}")
  endif()
endforeach()
foreach(size 16 22 24 32 48 64 128 256 512)
  set(icon "${usr}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
  if(NOT EXISTS "${icon}")
    e2e_fail("the install has no ${size} x ${size} icon (${icon})")
  endif()
endforeach()

file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=/usr/bin/duoscope")
  e2e_fail("the menu entry starts '${exec}', not the installed /usr/bin/duoscope")
endif()
find_program(DESKTOP_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_VALIDATE OR NOT APPSTREAMCLI)
  e2e_fail("desktop-file-validate and appstreamcli are needed (desktop-file-utils and "
           "appstream, which scripts/install-deps.sh installs)")
endif()
execute_process(COMMAND ${DESKTOP_VALIDATE} "${entry}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  e2e_fail("desktop-file-validate ${entry} (${code}):\n${out}${err}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic "${metainfo}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  e2e_fail("appstreamcli validate ${metainfo} (${code}):\n${out}${err}")
endif()

set(DUOSCOPE "${usr}/bin/duoscope")
e2e_run(version --version)
if(NOT version_CODE EQUAL 0 OR NOT version_OUT MATCHES "^Duoscope [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  e2e_fail("--version of the installed game (${version_CODE}): '${version_OUT}${version_ERR}'")
endif()
file(WRITE "${work}/one-frame.script" "wait 1\nscreenshot frame\n")
e2e_run(run --headless --script "${work}/one-frame.script" --screenshots "${work}/shots"
            --storage "${work}/storage")
if(NOT run_CODE EQUAL 0 OR NOT EXISTS "${work}/shots/frame.png")
  e2e_fail("the installed game did not run a frame (${run_CODE}):\n${run_ERR}")
endif()
if(NOT run_ERR MATCHES "resources in ${usr}/share/duoscope\n")
  e2e_fail("the installed game did not take its own resources:\n${run_ERR}")
endif()

# The photo-pack command as a player has it: the staged duo-content makes a package of a
# folder of photographs into the storage folder the staged game then runs on.
set(photos "${work}/photos")
file(MAKE_DIRECTORY "${photos}")
execute_process(COMMAND "${usr}/bin/duo-content" scene --theme street --seed 4
                        --out "${photos}/street.jpg" RESULT_VARIABLE code)
execute_process(COMMAND "${usr}/bin/duo-content" photo-pack "${photos}" --name Holiday
                        --storage "${work}/storage"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "installed Holiday with 1 level")
  e2e_fail("the installed photo-pack command failed (${code}):\n${out}${err}")
endif()
file(REMOVE_RECURSE "${work}")
