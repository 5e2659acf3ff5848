-- What the financial distribution of a direct purchase item reads beyond its lines: the
-- commitment group of a ledger account, the cost objects of each employee and the
-- apportionment tables the lines can be generated from. Loaded after every other file.

ALTER TABLE KORVA_FIS.CONTA_CONTABIL ADD (CODIGO_GRUPO_EMPENHO NUMBER(10));

-- The cost objects an employee (by the entity of KORVA_RH.FUNCIONARIO) may charge.
CREATE TABLE KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (
  CODIGO_OBJETO_CUSTO  NUMBER(10) NOT NULL,
  ID_ENTIDADE          NUMBER(10) NOT NULL,
  CONSTRAINT PK_OBJETO_CUSTO_FUNCIONARIO PRIMARY KEY (CODIGO_OBJETO_CUSTO, ID_ENTIDADE)
);

CREATE TABLE KORVA_GER.TABELA_RATEIO (
  ID_TABELA_RATEIO  NUMBER(10) NOT NULL,
  DESCRICAO         VARCHAR2(60),
  CONSTRAINT PK_TABELA_RATEIO PRIMARY KEY (ID_TABELA_RATEIO)
);

-- A table's lines: the share, in percent, of a commitment and cost object.
CREATE TABLE KORVA_GER.TABELA_RATEIO_ITEM (
  ID_TABELA_RATEIO_ITEM  NUMBER(10) NOT NULL,
  ID_TABELA_RATEIO       NUMBER(10) NOT NULL,
  CODIGO_EMPENHO         NUMBER(10),
  CODIGO_OBJETO_CUSTO    NUMBER(10),
  PERCENTUAL             NUMBER(7,4),
  CONSTRAINT PK_TABELA_RATEIO_ITEM PRIMARY KEY (ID_TABELA_RATEIO_ITEM)
);
