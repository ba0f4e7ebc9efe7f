# Writes the guide page beside the program with its pictures in the folder named after it.
get_filename_component(dir "${PAGE}" DIRECTORY)
get_filename_component(stem "${PAGE}" NAME_WE)
file(READ "${SOURCE}" html)
string(REPLACE "src=\"images/" "src=\"${stem}_files/" html "${html}")
file(REMOVE_RECURSE "${dir}/${stem}_files")
file(COPY "${IMAGES}/" DESTINATION "${dir}/${stem}_files" FILES_MATCHING PATTERN "*.png")
file(WRITE "${PAGE}" "${html}")
