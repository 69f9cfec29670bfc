# Area "reader": the project reader.
wc_add_test(ProjectReaderTest.cpp PURE LIBS wc_document)
