// The patch archive appended to the patcher's own file.
