# Run by cpack on the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS): the folders
# it and the install made carry the packager's umask, which mkdir applies to any mode asked for;
# Debian's are 0755 whatever that umask. The files' modes the install sets itself.
file(CHMOD_RECURSE ${CPACK_TEMPORARY_INSTALL_DIRECTORY} DIRECTORY_PERMISSIONS OWNER_READ
     OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
