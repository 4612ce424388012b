#The mapped file stream : the memory stream and its reallocation are portable, the file,
#mapping and view calls are the backend's.
set(CRCLIST_FMMSTREAM_SOURCES fmmstream.cpp fmmstream_${QORV_BACKEND}.cpp)
