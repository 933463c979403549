# SPDX-License-Identifier: GPL-3.0-or-later
# The generator of the sound cues and pictures. `cmake --build <dir> --target assets` remakes
# them in the source tree; they are committed, so normal builds never run it.
find_package(Qt6 REQUIRED COMPONENTS Gui)

add_executable(make_assets ${CMAKE_CURRENT_LIST_DIR}/make_assets.cpp)
target_link_libraries(make_assets PRIVATE Qt6::Gui)

add_custom_target(assets
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:make_assets> ${CMAKE_SOURCE_DIR}/assets
    DEPENDS make_assets
    COMMENT "Remaking sound cues and pictures in ${CMAKE_SOURCE_DIR}/assets"
    VERBATIM)
