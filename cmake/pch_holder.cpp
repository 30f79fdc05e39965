// The holder targets of the precompiled headers compile this empty file (see QuillonPch.cmake).
